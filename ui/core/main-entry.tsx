import './main.css';
import { MainPage } from './main-page';
import { mountPage } from './mount';

mountPage(<MainPage />);
